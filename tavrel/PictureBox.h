#pragma once

// A picture shown scaled into its bounds, keeping its proportions: the logo, the About page's
// pictures and its link buttons.

#include "platform/Control.h"

#include <QPixmap>
#include <QString>

namespace tavrel {

class TPictureBox : public plat::Control {
    Q_OBJECT
public:
    explicit TPictureBox(QWidget* parent = nullptr, const QString& resource = {});

    const QPixmap& Picture() const { return picture_; }
    void SetPicture(const QPixmap& picture);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
};

}  // namespace tavrel
