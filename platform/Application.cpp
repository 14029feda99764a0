/*
 * Turns exceptions that escape an event handler into an error box, so that the event loop goes on.
 * Both notify and RunAtBoundary catch and hand over to HandleException or HandleUnknownException,
 * which end in showErrorBox unless the exception is an EAbort. RunAtBoundary finds the running
 * Application through Instance and lets the exception through when there is none.
 */
#include "platform/Application.h"

#include "platform/Control.h"
#include "platform/Exceptions.h"
#include "platform/Form.h"
#include "platform/Keyboard.h"

#include <QMessageBox>

namespace plat {

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    InstallKeyStateTracker();
    // Enter and Escape that no focused control wanted reach the kit's controls through the form.
    SetDialogKeyHandler(OfferDialogKey);
}

Application* Application::Instance()
{
    return dynamic_cast<Application*>(QCoreApplication::instance());
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        HandleException(error);
    } catch (...) {
        HandleUnknownException();
    }
    // After an exception the event counts as handled.
    return true;
}

void Application::HandleException(const std::exception& error)
{
    if (dynamic_cast<const EAbort*>(&error))
        return;
    if (auto* platformError = dynamic_cast<const Exception*>(&error))
        showErrorBox(platformError->Message());
    else
        showErrorBox(QString::fromUtf8(error.what()));
}

void Application::HandleUnknownException()
{
    showErrorBox(QStringLiteral("An unexpected error occurred."));
}

void Application::showErrorBox(const QString& message)
{
    // A replacement box takes the message instead of a window; an empty function falls through to
    // the message box.
    if (errorBox_) {
        errorBox_(message);
        return;
    }
    QMessageBox box(QMessageBox::Critical, applicationDisplayName().isEmpty() ? applicationName() : applicationDisplayName(),
                    message, QMessageBox::Ok, activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

bool Application::Active() const
{
    // Tests whether an override is set, not its value, so an override of false also wins over the
    // real state.
    if (activeOverride_)
        return *activeOverride_;
    return applicationState() == Qt::ApplicationActive;
}

void RunAtBoundary(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& error) {
        Application* app = Application::Instance();
        // A bare throw passes on the original object with its full type; throwing `error` would
        // cut it down to std::exception.
        if (!app)
            throw;
        app->HandleException(error);
    } catch (...) {
        Application* app = Application::Instance();
        if (!app)
            throw;
        app->HandleUnknownException();
    }
}

bool ApplicationActive()
{
    const Application* app = Application::Instance();
    return app && app->Active();
}

}  // namespace plat
