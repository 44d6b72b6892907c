#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QToolBar>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "FileBytes.h"
#include "ModalDriver.h"
#include "ViewSignals.h"
#include "zorvik/app/CMainFrame.h"
#include "zorvik/app/CZorvikApp.h"
#include "zorvik/document/CZorvikDoc.h"
#include "zorvik/document/SettingsFile.h"
#include "zorvik/framework/CDocTemplate.h"
#include "zorvik/view/CZorvikView.h"

using zorvik::test::WhenModal;

// Starts the program as its main routine does, in a fresh working directory of its own (where
// the settings file lives), and ends it at the end of the test.
class AppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_workDir.isValid());
        m_oldDir = QDir::currentPath();
        QDir::setCurrent(m_workDir.path());
        // The per-user settings (the recent-file list) of this test alone, in its folder.
        m_oldConfigHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME",
                QDir(m_workDir.path()).filePath(QStringLiteral("config")).toUtf8());
    }

    void TearDown() override {
        m_signals.reset();
        if (m_app) {
            m_app->ExitInstance();
            m_app.reset();
        }
        QDir::setCurrent(m_oldDir);
        qputenv("XDG_CONFIG_HOME", m_oldConfigHome);
        EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty() || AllHidden())
            << "a window was left open";
    }

    static bool AllHidden() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible()) {
                return false;
            }
        }
        return true;
    }

    // True when InitInstance succeeded.
    bool Start(std::vector<std::string> arguments = {}) {
        m_app = std::make_unique<CZorvikApp>();
        m_app->SetCommandLine(std::move(arguments));
        if (!m_app->InitInstance()) {
            return false;
        }
        m_signals = std::make_unique<ViewSignals>(*View());
        Window()->activateWindow();
        QApplication::setActiveWindow(Window());
        QApplication::processEvents();
        return true;
    }

    CMainFrame* Frame() const { return static_cast<CMainFrame*>(m_app->m_pMainWnd); }
    QMainWindow* Window() const { return Frame()->GetWidget(); }
    CZorvikView* View() const { return static_cast<CZorvikView*>(Frame()->GetActiveView()); }
    QWidget* ViewWidget() const { return View()->GetWidget(); }
    CZorvikDoc* Doc() const { return View()->GetDocument(); }
    CLSystem& Picture() const { return Doc()->m_lsystem; }
    QAction* Action(UINT id) const { return Frame()->GetCommandAction(id); }
    // The view's paints, and the repaints the program asked for, since the start.
    int Paints() const { return m_signals->Paints(); }
    int Redraws() const { return m_signals->Redraws(); }

    // Resizes the window until the view's client area has the given size.
    void SetClientSize(int width, int height) {
        for (int attempt = 0; attempt < 10; ++attempt) {
            QSize now = ViewWidget()->size();
            if (now == QSize(width, height)) {
                return;
            }
            Window()->resize(Window()->size() + QSize(width - now.width(), height - now.height()));
            QApplication::sendPostedEvents();
            QApplication::processEvents();
        }
        ASSERT_EQ(ViewWidget()->size(), QSize(width, height));
    }

    std::string WorkPath(const std::string& name) const {
        return QDir(m_workDir.path()).filePath(QString::fromStdString(name)).toStdString();
    }

    void WriteFile(const std::string& name, const std::string& bytes) const;

    // A modal window that no test step closes would hang the test: after a while it is
    // closed and the test fails instead.
    zorvik::test::ModalWatchdog m_modalWatchdog;
    QTemporaryDir m_workDir;
    QString m_oldDir;
    QByteArray m_oldConfigHome;
    std::unique_ptr<CZorvikApp> m_app;
    std::unique_ptr<ViewSignals> m_signals;
};

// The settings file's text for these values, as the program writes it.
std::string SettingsText(const SettingsValues& values);
// The bytes of a .frc file holding the picture.
std::string FrcBytes(const CLSystem& picture);
