/*
 * Polls every 20 ms for an active modal window, which works because a dialog's nested event loop
 * keeps delivering timer events while the code that opened it is blocked. The first poll that
 * finds both the window and a visible widget with the caption stops the timer, records the texts,
 * types and clicks, so one object answers at most one window.
 */
#include "support/ModalAnswer.h"

#include "platform/Label.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

namespace testsupport {

QWidget* FindByCaption(QWidget* root, const QString& caption)
{
    if (!root)
        return nullptr;
    // findChildren leaves out the root, so it is put first and wins over a descendant with the
    // same caption.
    QList<QWidget*> candidates = root->findChildren<QWidget*>();
    candidates.prepend(root);
    for (QWidget* w : candidates) {
        if (!w->isVisible())
            continue;
        if (auto* button = qobject_cast<QAbstractButton*>(w); button && button->text() == caption)
            return w;
        if (w->accessibleName() == caption)
            return w;
    }
    return nullptr;
}

ModalAnswer::ModalAnswer(QString caption, QString typed, int timeoutMs)
    : caption_(std::move(caption)), typed_(std::move(typed)), remainingMs_(timeoutMs)
{
    timer_.setInterval(20);
    connect(&timer_, &QTimer::timeout, this, &ModalAnswer::poll);
    timer_.start();
}

void ModalAnswer::poll()
{
    // Counts ticks, not real time: 5000 ms at 20 ms gives up on the 250th tick.
    remainingMs_ -= timer_.interval();
    if (remainingMs_ <= 0) {
        timer_.stop();
        return;
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    QWidget* target = FindByCaption(modal, caption_);
    if (!target)
        return;
    timer_.stop();

    title_ = modal->windowTitle();
    for (QLabel* label : modal->findChildren<QLabel*>())
        text_ += label->text() + "\n";
    // The kit's dialogs write with the platform's labels.
    for (plat::Label* label : modal->findChildren<plat::Label*>())
        text_ += label->Caption() + "\n";
    // An empty but non-null string still clears the edit.
    if (!typed_.isNull()) {
        if (auto* edit = modal->findChild<QLineEdit*>()) {
            edit->setFocus();
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClicks(edit, typed_);
        }
    }
    answered_ = true;
    // The press alone may destroy the target; then no release is sent.
    QPointer<QWidget> guard = target;
    QTest::mousePress(target, Qt::LeftButton, {}, target->rect().center());
    if (guard)
        QTest::mouseRelease(target, Qt::LeftButton, {}, target->rect().center());
}

}  // namespace testsupport
