#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

// A locale that writes a decimal comma, made by the test itself: localedef compiles it (Russian
// unless told otherwise: "de_DE" is German) into a folder of the test's own and LOCPATH points
// the C library there, so the test needs no locale installed on the machine (only the locale
// sources of Debian's `locales`) and writes nothing outside its folder. The process's C locale
// and LOCPATH are put back at the end.
class CommaDecimalLocale {
public:
    explicit CommaDecimalLocale(const std::filesystem::path& folder,
                                const std::string& language = "ru_RU")
        : m_name(language + ".UTF-8") {
        const std::filesystem::path path = folder / "locales";
        std::filesystem::create_directories(path);
        m_localedefStatus = std::system(("localedef -i " + language + " -f UTF-8 '" +
                                         (path / m_name).string() + "' >/dev/null 2>&1")
                                            .c_str());
        if (const char* old = std::getenv("LOCPATH")) {
            m_oldLocPath = old;
        }
        setenv("LOCPATH", path.c_str(), 1);
        // The C library's locale, as Qt sets it in the window (setlocale(LC_ALL, "")); the C++
        // global locale stays classic there too. (A C++ locale made from LOCPATH would also
        // leak a few bytes inside the C library, which the leak sanitizer reports.)
        m_active = std::setlocale(LC_ALL, m_name.c_str()) != nullptr;
    }
    ~CommaDecimalLocale() {
        std::setlocale(LC_ALL, "C");
        if (m_oldLocPath) {
            setenv("LOCPATH", m_oldLocPath->c_str(), 1);
        } else {
            unsetenv("LOCPATH");
        }
    }
    CommaDecimalLocale(const CommaDecimalLocale&) = delete;
    CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;

    bool Active() const { return m_active; }
    int LocaledefStatus() const { return m_localedefStatus; }
    const std::string& Name() const { return m_name; }

private:
    std::string m_name;
    bool m_active = false;
    int m_localedefStatus = -1;
    std::optional<std::string> m_oldLocPath;
};

// Runs check(locale) under each decimal-comma locale the window meets most (Russian, German),
// each made in its own folder under folder; the C locale is back after each.
template <class Check>
void UnderEachCommaDecimalLocale(const std::filesystem::path& folder, Check check) {
    for (const char* language : {"ru_RU", "de_DE"}) {
        const CommaDecimalLocale locale(folder / language, language);
        check(locale);
    }
}

// That the locale was made and writes a decimal comma: else a test under it would pass without
// having met the comma at all.
inline void ExpectCommaLocale(const CommaDecimalLocale& locale) {
    ASSERT_TRUE(locale.Active()) << locale.Name() << " could not be made (Debian package "
                                 << "locales), localedef's status " << locale.LocaledefStatus();
    char probe[8];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    ASSERT_STREQ(probe, "0,5") << locale.Name() << " writes a decimal comma";
}
