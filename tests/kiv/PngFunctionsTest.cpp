/*
 * Checks that a registration object adds one empty extension to the picture formats for exactly
 * its own lifetime, and that an image loaded from encoded PNG data keeps its size, colour type and
 * class when cloned.
 */
#include "kiv/PngFunctions.h"

#include "PngFixture.h"

#include <gtest/gtest.h>

using namespace kiv;

TEST(TPNGObject, RegisteredUnderAnEmptyExtensionWhileTheRegistrationLives)
{
    const QStringList before = plat::Picture::FileFormatExtensions();
    ASSERT_FALSE(before.contains(QString()));
    {
        TPNGObjectRegistration registration;
        const QStringList during = plat::Picture::FileFormatExtensions();
        EXPECT_EQ(during.size(), before.size() + 1);
        EXPECT_TRUE(during.contains(QString()));
        // Files keep loading by their own extension.
        EXPECT_EQ(during.mid(0, before.size()), before);
    }
    EXPECT_EQ(plat::Picture::FileFormatExtensions(), before);
}

TEST(TPNGObject, IsAPngImageAndClonesAsItself)
{
    pngfixture::Png png;
    png.Width = 2;
    png.Samples = pngfixture::bytes({1, 2, 3, 4, 5, 6, 7, 8});
    TPNGObject image;
    image.LoadFromData(pngfixture::Encode(png));
    EXPECT_EQ(image.Width(), 2);
    EXPECT_EQ(image.ColorType(), plat::PngImage::ColorRGBAlpha);

    const std::unique_ptr<plat::Graphic> copy = image.Clone();
    // Clone returns the base type, so only the cast shows that the copy is a TPNGObject and not a
    // plain PNG image.
    ASSERT_NE(dynamic_cast<TPNGObject*>(copy.get()), nullptr);
    EXPECT_EQ(copy->ToImage(), image.ToImage());
}
