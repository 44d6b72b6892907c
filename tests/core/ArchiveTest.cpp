#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>

#include "zorvik/core/CArchive.h"

// The largest single allocation since the last reset, so that a test can show that a length
// prefix claiming gigabytes is refused before anything of that size is asked for.
namespace {
std::size_t g_largestAllocation = 0;
}  // namespace

void* operator new(std::size_t size) {
    if (size > g_largestAllocation) {
        g_largestAllocation = size;
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char b : bytes) {
        if (!text.empty()) {
            text += ' ';
        }
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

TEST(ArchiveString, LengthPrefixHasOneThreeOrSevenBytes) {
    struct Case {
        std::size_t length;
        const char* prefix;
    } cases[] = {{0, "00"},
                 {1, "01"},
                 {254, "FE"},
                 {255, "FF FF 00"},
                 {256, "FF 00 01"},
                 {65533, "FF FD FF"},
                 {65534, "FF FF FF FE FF 00 00"},
                 {65535, "FF FF FF FF FF 00 00"},
                 {70000, "FF FF FF 70 11 01 00"}};
    for (const Case& c : cases) {
        std::string text(c.length, 'F');
        for (std::size_t i = 0; i < text.size(); i += 7) {
            text[i] = static_cast<char>(i % 256);  // every byte value, NUL included
        }
        CArchive out = CArchive::ForStoring();
        out << CString(text);
        const std::string& stored = out.StoredBytes();
        const std::size_t prefixBytes = (std::string(c.prefix).size() + 1) / 3;
        ASSERT_EQ(stored.size(), prefixBytes + c.length) << c.length;
        EXPECT_EQ(Hex(stored.substr(0, prefixBytes)), c.prefix) << c.length;
        EXPECT_EQ(stored.substr(prefixBytes), text) << c.length;

        CArchive in = CArchive::ForLoading(stored);
        CString back("unchanged");
        in >> back;
        EXPECT_FALSE(in.Failed()) << in.Error();
        EXPECT_EQ(back.Bytes(), text) << c.length;
        EXPECT_EQ(in.Offset(), stored.size());
    }
}

TEST(ArchiveInteger, TwosComplementLittleEndian) {
    struct Case {
        std::int32_t value;
        const char* bytes;
    } cases[] = {{0, "00 00 00 00"},
                 {1, "01 00 00 00"},
                 {-1, "FF FF FF FF"},
                 {-37000, "78 6F FF FF"},
                 {133000, "88 07 02 00"},
                 {std::numeric_limits<std::int32_t>::min(), "00 00 00 80"},
                 {std::numeric_limits<std::int32_t>::max(), "FF FF FF 7F"}};
    for (const Case& c : cases) {
        CArchive out = CArchive::ForStoring();
        out << c.value;
        EXPECT_EQ(Hex(out.StoredBytes()), c.bytes) << c.value;
        CArchive in = CArchive::ForLoading(out.StoredBytes());
        std::int32_t back = 12345;
        in >> back;
        EXPECT_EQ(back, c.value);
    }
}

TEST(ArchiveDouble, StoredBitForBit) {
    const double values[] = {60.0,
                             0.0,
                             -0.0,
                             25.714285714285715,
                             180.0 / 7,
                             12.3456789,
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::infinity(),
                             std::bit_cast<double>(std::uint64_t{0x7FF8000000000123}),  // NaN
                             std::bit_cast<double>(std::uint64_t{0xFFF0000000000001})};
    for (double value : values) {
        CArchive out = CArchive::ForStoring();
        out << value;
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
        ASSERT_EQ(out.StoredBytes().size(), 8u);
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(static_cast<unsigned char>(out.StoredBytes()[static_cast<std::size_t>(i)]),
                      (bits >> (8 * i)) & 0xFF);
        }
        CArchive in = CArchive::ForLoading(out.StoredBytes());
        double back = 1.0;
        in >> back;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(back), bits);
    }
    CArchive sixty = CArchive::ForStoring();
    sixty << 60.0;
    EXPECT_EQ(Hex(sixty.StoredBytes()), "00 00 00 00 00 00 4E 40");
}

TEST(ArchiveLoading, ShortDataFailsLeavesTheValueAndStopsLaterReads) {
    const std::string bytes(
        "\x09"
        "abc"
        "\x01\x00\x00\x00",
        8);
    CArchive in = CArchive::ForLoading(bytes);
    in.SetFieldName("field 1, the atom");
    CString text("kept");
    in >> text;
    EXPECT_TRUE(in.Failed());
    EXPECT_EQ(text, CString("kept"));
    EXPECT_NE(in.Error().find("field 1, the atom"), std::string::npos) << in.Error();
    EXPECT_NE(in.Error().find("after 8 bytes"), std::string::npos) << in.Error();
    std::int32_t number = 7;
    in >> number;  // the four bytes are there, but the archive has already failed
    EXPECT_EQ(number, 7);
    const std::string first = in.Error();
    in.SetFieldName("something else");
    double real = 2.0;
    in >> real;
    EXPECT_EQ(real, 2.0);
    EXPECT_EQ(in.Error(), first) << "the first failure is the one reported";
}

TEST(ArchiveLoading, PrefixClaimingMoreThanTheDataIsRefusedWithoutAllocatingIt) {
    const std::string claims[] = {
        std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF"
                    "abc",
                    10),  // 4 GiB - 1
        std::string("\xFF\xFF\xFF\x00\x00\x00\x40"
                    "abc",
                    10),  // 1 GiB
        std::string("\xFF\xFE\xFF"
                    "abc",
                    6),              // 65534 with the short prefix
        std::string("\xFF\x00", 2),  // cut inside the prefix
        std::string("\xFF\xFF\xFF\x01\x00", 5),
    };
    for (const std::string& bytes : claims) {
        CArchive in = CArchive::ForLoading(bytes);
        CString text("kept");
        g_largestAllocation = 0;
        in >> text;
        EXPECT_LT(g_largestAllocation, 4096u) << Hex(bytes);
        EXPECT_TRUE(in.Failed()) << Hex(bytes);
        EXPECT_EQ(text, CString("kept"));
        EXPECT_FALSE(in.Error().empty());
    }
}

TEST(ArchiveLoading, ReadsFieldsInOrderAndLeavesTrailingBytes) {
    CArchive out = CArchive::ForStoring();
    out << CString("F") << std::int32_t{-2} << 0.5;
    std::string bytes = out.StoredBytes() + "trailing";
    CArchive in = CArchive::ForLoading(bytes);
    CString s;
    std::int32_t i = 0;
    double d = 0;
    in >> s >> i >> d;
    EXPECT_FALSE(in.Failed());
    EXPECT_EQ(s, CString("F"));
    EXPECT_EQ(i, -2);
    EXPECT_EQ(d, 0.5);
    EXPECT_EQ(in.Offset(), out.StoredBytes().size());
}

}  // namespace
