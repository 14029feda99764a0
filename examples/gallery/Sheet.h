#pragma once

// Places the controls of one gallery page in rows under section headings, left to right,
// each with an optional caption under it.

#include "platform/Color.h"

#include <QString>

class QWidget;

namespace gallery {

class Sheet {
public:
    Sheet(QWidget* page, plat::TColor text);

    // Ends the current row and starts a section with its heading.
    void Section(const QString& title);
    void NextRow();
    // Leaves `pixels` of room at the cursor.
    void Skip(int pixels) { x_ += pixels; }
    // Puts `control` at the cursor, moving to a new row when it does not fit.
    void Put(QWidget* control, int width, int height, const QString& caption = {});
    // The lowest point used so far.
    int Bottom() const { return y_ + rowHeight_; }

    static constexpr int Margin = 16;
    static constexpr int Gap = 10;

private:
    QWidget* page_;
    plat::TColor text_;
    int x_ = Margin;
    int y_ = 8;
    int rowHeight_ = 0;
};

}  // namespace gallery
