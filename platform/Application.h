#pragma once

// The application object: a QApplication whose event dispatch catches what escapes a handler,
// as the original platform's message loop does. EAbort ends the action silently; any other
// exception is shown in the platform's error box and the program goes on.

#include <QApplication>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>
#include <functional>
#include <optional>

namespace plat {

class Application : public QApplication {
public:
    Application(int& argc, char** argv);

    static Application* Instance();

    bool notify(QObject* receiver, QEvent* event) override;

    // Reports an exception the way the message loop does: EAbort silently, anything else
    // in the error box. Code that catches at a boundary of its own calls this too.
    void HandleException(const std::exception& error);
    void HandleUnknownException();

    // The error box: a modal message box with the error's text. Tests may replace it.
    using ErrorBox = std::function<void(const QString& message)>;
    void SetErrorBox(ErrorBox box) { errorBox_ = std::move(box); }

    // True while one of the application's windows is the active (foreground) window.
    bool Active() const;
    // Tests on the offscreen platform pin the answer; nullopt restores the real one.
    void SetActiveOverride(std::optional<bool> active) { activeOverride_ = active; }

    QWidget* MainForm() const { return mainForm_; }
    void SetMainForm(QWidget* form) { mainForm_ = form; }

private:
    void showErrorBox(const QString& message);

    ErrorBox errorBox_;
    std::optional<bool> activeOverride_;
    QPointer<QWidget> mainForm_;
};

// Whether the application is active; false when no Application exists.
bool ApplicationActive();

}  // namespace plat
