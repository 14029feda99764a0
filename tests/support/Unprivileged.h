#pragma once

// Tests of places a user cannot read or write prove nothing when they run as root, who reads
// and writes everywhere. Run as root, such a test runs again in a child process of this test
// program as the unprivileged user "nobody", and the child's result is the test's result.
//
//     TEST(Files, SomethingUnwritable)
//     {
//         RUN_WITHOUT_PRIVILEGES();
//         ... the test, which now runs as a user that permissions hold for ...
//     }

#include <gtest/gtest.h>

#include <QtGlobal>

namespace testsupport {

enum TPrivilegeRun : quint8 {
    prGoOn,         // not root (or already the child): run the test body here
    prDone,         // ran in the child, whose outcome was reported here
    prUnavailable,  // root, and no way to drop the privileges
};

TPrivilegeRun RerunWithoutPrivileges();

}  // namespace testsupport

#define RUN_WITHOUT_PRIVILEGES()                                                                   \
    switch (testsupport::RerunWithoutPrivileges()) {                                               \
    case testsupport::prGoOn:                                                                      \
        break;                                                                                     \
    case testsupport::prDone:                                                                      \
        return;                                                                                    \
    case testsupport::prUnavailable:                                                               \
        GTEST_SKIP() << "running as root, and setpriv cannot run this test as an unprivileged user"; \
    }
