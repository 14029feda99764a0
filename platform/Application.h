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
#include <type_traits>
#include <utility>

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

// Runs a handler at the edge of the platform's event dispatch: an exception it raises is
// reported as the message loop reports one (EAbort silently) and goes no further, so it never
// unwinds through the toolkit's event delivery. Without an Application it propagates. The
// controls' event dispatch and the timer apply it; a program wraps its own Qt signal
// connections with AtBoundary.
void RunAtBoundary(const std::function<void()>& action);

// A slot for QObject::connect that runs `handler` at the boundary, with the signal's
// arguments when it takes them, else with none.
template <typename Handler>
auto AtBoundary(Handler handler)
{
    return [handler = std::move(handler)](auto&&... args) {
        RunAtBoundary([&] {
            if constexpr (std::is_invocable_v<const Handler&, decltype(args)...>)
                handler(std::forward<decltype(args)>(args)...);
            else
                handler();
        });
    };
}

}  // namespace plat
