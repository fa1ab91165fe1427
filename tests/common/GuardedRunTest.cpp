// SPDX-License-Identifier: MIT
#include "common/GuardedRun.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace {

// Runs callables that return or throw through GuardedRun, and checks both the status it gives back
// and the text it leaves on the error stream. A normal return keeps its status and writes nothing,
// while each exception thrown here ends as -1 and one line chosen by its type.
struct EscapeCase {
  const char* name;
  std::function<int()> run;
  int status;
  std::string message;  // on standard error
};

class GuardedRunTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(GuardedRunTest, EscapingExceptionBecomesAMessageAndMinusOne) {
  const EscapeCase& c = GetParam();
  std::ostringstream err;
  // A callable may itself return -1, so the status alone does not reveal an exception; the message
  // does.
  EXPECT_EQ(GuardedRun(c.run, err), c.status);
  EXPECT_EQ(err.str(), c.message);
}

const char kKept[] = " ; les resultats precedents restent en place.\n";

INSTANTIATE_TEST_SUITE_P(
    Escapes, GuardedRunTest,
    ::testing::Values(
        EscapeCase{"NoExceptionKeepsTheStatus", [] { return 3; }, 3, ""},
        EscapeCase{"FailureStatusKept", [] { return -1; }, -1, ""},
        EscapeCase{"MemoryExhausted", []() -> int { throw std::bad_alloc(); }, -1,
                   std::string("Memoire insuffisante : traitement interrompu") + kKept},
        EscapeCase{"ThreadRefused",
                   []() -> int {
                     // This error code is EAGAIN, whose value on Linux is 11, the number in the
                     // expected message.
                     throw std::system_error(
                         std::make_error_code(std::errc::resource_unavailable_try_again));
                   },
                   -1, std::string("Erreur du systeme (11) : traitement interrompu") + kKept},
        EscapeCase{"OtherStandardException", []() -> int { throw std::runtime_error("lecture"); },
                   -1, std::string("Erreur inattendue (lecture) : traitement interrompu") + kKept},
        EscapeCase{"AnythingElse", []() -> int { throw 42; }, -1,
                   std::string("Erreur inattendue : traitement interrompu") + kKept}),
    [](const ::testing::TestParamInfo<EscapeCase>& param_info) {
      // GoogleTest accepts only letters, digits and underscores here, and the names must be
      // unique.
      return std::string(param_info.param.name);
    });

}  // namespace
