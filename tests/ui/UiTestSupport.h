// Shared fixture of the page and effect tests: a fresh director on the
// 720 × 1280 design screen with a running scene, the built content pack on
// the search path and the silent audio recorder in place of a device.
#pragma once

#include "tests/support/HeadlessTest.h"

namespace uitest {

class UiTest : public testsupport::HeadlessTest {
protected:
    UiTest() : HeadlessTest({/*assets=*/true, /*silentAudio=*/true}) {}
};

}  // namespace uitest
