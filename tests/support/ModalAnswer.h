#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QWidget;

namespace testsupport {

// Answers the next modal window the way a person would: once one is up, optionally types
// `typed` into its first one-line edit, then clicks the button whose caption is `caption`
// (a QAbstractButton's text or a kit control's accessible name) with the mouse.
// Construct it before the call that opens the dialog.
class ModalAnswer : public QObject {
public:
    explicit ModalAnswer(QString caption, QString typed = {}, int timeoutMs = 5000);

    bool answered() const { return answered_; }
    // Title and all label texts of the window that was answered, for assertions.
    QString windowTitle() const { return title_; }
    QString windowText() const { return text_; }

private:
    void poll();

    QString caption_;
    QString typed_;
    QTimer timer_;
    int remainingMs_;
    bool answered_ = false;
    QString title_;
    QString text_;
};

// The visible child of `root` (root included) whose caption is `caption`, or null.
QWidget* FindByCaption(QWidget* root, const QString& caption);

}  // namespace testsupport
