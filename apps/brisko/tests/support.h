#pragma once
// Helpers of brisko's window tests, from the suite's test support: event pumping, environment
// settings undone at scope exit, the run's test folder and WAV fixtures written into it.

#include "testsupport/envguard.h"
#include "testsupport/events.h"
#include "testsupport/programtests.h"
#include "testsupport/wavfixtures.h"

namespace brisko::test {

using testsupport::EnvGuard;
using testsupport::pump;
using testsupport::stereoWav;
using testsupport::testPath;

}  // namespace brisko::test
