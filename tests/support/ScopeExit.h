#pragma once

// Runs a reset when the scope ends, however the test leaves it (an ASSERT's early return or an
// exception included), so a seam set for one check never leaks into the next test:
//   plat::SetWriteFaultForTesting(fault);
//   const testsupport::ScopeExit noFault([] { plat::SetWriteFaultForTesting({}); });

#include <functional>
#include <utility>

namespace testsupport {

class ScopeExit {
public:
    explicit ScopeExit(std::function<void()> reset) : reset_(std::move(reset)) {}
    ~ScopeExit()
    {
        if (reset_)
            reset_();
    }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    std::function<void()> reset_;
};

}  // namespace testsupport
