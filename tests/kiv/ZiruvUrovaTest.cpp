/*
 * Checks that an option group derived from kiv::TMPersistent reports the QObject it was built
 * with, and that destroying the group through a plat::TPersistent pointer leaves that object
 * alive.
 */
#include "kiv/ZiruvUrova.h"

#include <QObject>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

namespace {

// An option group as the controls declare them.
class SampleOptions : public kiv::TMPersistent {
public:
    using TMPersistent::TMPersistent;
    QString ownerName() const { return FOwner ? FOwner->objectName() : QString(); }
};

}  // namespace

static_assert(std::has_virtual_destructor_v<plat::TPersistent>);

TEST(ZiruvUrova, OptionGroupKnowsItsOwnerAndNeverFreesIt)
{
    auto owner = std::make_unique<QObject>();
    owner->setObjectName("button");
    // QPointer turns null when its QObject is destroyed, so it can still be asked about the owner
    // after the group is gone.
    QPointer<QObject> watch(owner.get());

    std::unique_ptr<plat::TPersistent> group = std::make_unique<SampleOptions>(owner.get());
    auto* options = dynamic_cast<SampleOptions*>(group.get());
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->Owner(), owner.get());
    EXPECT_EQ(options->ownerName(), "button");

    group.reset();
    EXPECT_FALSE(watch.isNull());

    EXPECT_EQ(kiv::TMPersistent(nullptr).Owner(), nullptr);
}
