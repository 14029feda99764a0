// DrawBorder's figure for each thickness: the same pixels as the canvas's own rectangle on
// the coordinates the design gives, placed from the origin whatever R's position.
#include "kivfx/Graphics.h"

#include "platform/Canvas.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

QImage blank()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

TEST(Graphics, DrawBorderPlacesItsFigureByThickness)
{
    struct Row {
        quint8 thickness;
        plat::TRect figure;  // within a 40 x 30 rectangle
    } rows[] = {
        {1, {0, 0, 40, 30}},
        {2, {1, 1, 40, 30}},
        {3, {1, 1, 39, 29}},
        {4, {2, 2, 39, 29}},
    };
    for (int roundness : {0, 5}) {
        for (const Row& row : rows) {
            QImage drawn = blank();
            {
                plat::Canvas canvas(&drawn);
                kivfx::DrawBorder(canvas, plat::TRect(100, 50, 140, 80), 0x0000FF, roundness, row.thickness);
            }
            QImage expected = blank();
            {
                plat::Canvas canvas(&expected);
                canvas.Pen().SetColor(0x0000FF);
                canvas.Pen().SetWidth(row.thickness);
                canvas.Brush().SetStyle(plat::bsClear);
                if (roundness > 0)
                    canvas.RoundRect(row.figure, roundness, roundness);
                else
                    canvas.Rectangle(row.figure);
            }
            EXPECT_EQ(drawn, expected) << "thickness " << int(row.thickness) << " roundness " << roundness;
            EXPECT_NE(drawn, blank());
            // Not filled: the middle keeps its colour.
            EXPECT_EQ(drawn.pixel(20, 15), QColor(Qt::white).rgb());
        }
    }
    QImage none = blank();
    {
        plat::Canvas canvas(&none);
        kivfx::DrawBorder(canvas, plat::TRect(0, 0, 40, 30), 0x0000FF, 5, 0);
    }
    EXPECT_EQ(none, blank());
}

}  // namespace
