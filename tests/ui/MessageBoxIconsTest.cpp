/*
 * The picture table is walked from id 1 to kCount to check that both sizes exist, that no two
 * pictures are equal byte for byte, and that ids or sizes outside the table give null results.
 */
#include "ui/MessageBoxIcons.h"

#include <QImage>
#include <QSet>

#include <gtest/gtest.h>

namespace pelgro {
namespace {

TEST(MessageBoxIcons, EveryIdHasBothSizes)
{
    for (int id = 1; id <= MessageBoxIcons::kCount; ++id) {
        for (int size : {32, 16}) {
            const QPixmap picture = MessageBoxIcons::Picture(id, size);
            ASSERT_FALSE(picture.isNull()) << "id " << id << " size " << size;
            EXPECT_EQ(picture.size(), QSize(size, size)) << "id " << id;
        }
        const QList<QSize> sizes = MessageBoxIcons::Icon(id).availableSizes();
        EXPECT_TRUE(sizes.contains(QSize(32, 32)) && sizes.contains(QSize(16, 16))) << id;
    }
}

TEST(MessageBoxIcons, EveryPictureIsItsOwnAndNotBlank)
{
    QSet<QByteArray> seen;
    for (int id = 1; id <= MessageBoxIcons::kCount; ++id) {
        const QImage image = MessageBoxIcons::Picture(id).toImage();
        // The array copies the pixels, so the set keeps valid bytes after the image is destroyed
        // at the end of the pass.
        const QByteArray bytes(reinterpret_cast<const char*>(image.constBits()),
                               image.sizeInBytes());
        EXPECT_FALSE(seen.contains(bytes)) << "id " << id << " repeats a picture";
        seen.insert(bytes);
        // Two points are sampled and their alphas added, so a picture may be transparent at one of
        // them; only 0 + 0 fails.
        EXPECT_GT(qAlpha(image.pixel(16, 16)) + qAlpha(image.pixel(10, 16)), 0) << id;
    }
}

TEST(MessageBoxIcons, UnknownIdsAndSizesGiveNothing)
{
    EXPECT_TRUE(MessageBoxIcons::Picture(0).isNull());
    // 28 is the first id past the end, as 27 still exists below; the numbers are written out so
    // that the check does not lean on kCount.
    EXPECT_TRUE(MessageBoxIcons::Picture(28).isNull());
    EXPECT_TRUE(MessageBoxIcons::Picture(-1, 16).isNull());
    EXPECT_TRUE(MessageBoxIcons::Picture(8, 24).isNull());
    EXPECT_TRUE(MessageBoxIcons::Icon(28).isNull());
    EXPECT_FALSE(MessageBoxIcons::Exists(0));
    EXPECT_TRUE(MessageBoxIcons::Exists(27));
}

} // namespace
} // namespace pelgro
