#include "commandline.h"

#include <gtest/gtest.h>

namespace vorrel {
namespace {

TEST(VorrelCommandLine, ArgumentsTable) {
    using A = CommandLine::Action;
    struct Case {
        std::vector<std::string> args;
        A action;
        std::string file, sp, lx, tx, error;
    };
    const Case cases[] = {
        {{}, A::Run, "", "0", "0", "0", ""},
        {{"/home/u/x.orv"}, A::Run, "/home/u/x.orv", "0", "0", "0", ""},
        {{"-I"}, A::Run, "I", "0", "0", "0", ""},  // the last argument is always the file
        {{"-I", "x.orv"}, A::Banner, "", "0", "0", "0", ""},
        {{"-i", "1.01", "-i", "2.03", "file.orv"}, A::Run, "file.orv", "01", "03", "0", ""},
        {{"-i1.02", "x.orv"}, A::Run, "x.orv", "02", "0", "0", ""},
        {{"-i", "1.02", "3.04", "x.orv"}, A::Run, "x.orv", "02", "0", "04", ""},  // -i stays pending
        {{"-i", "4.01", "x.orv"}, A::Fail, "", "0", "0", "0", "bad 'i' option : 4.01"},
        {{"-q", "v", "x.orv"}, A::Fail, "", "0", "0", "0", "unknown option switch 'q'"},
        {{"-i", "1.01", "-D", "2.01", "x.orv"}, A::Fail, "", "1", "0", "0", "unexpected argument '2.01'"},
        {{"-i", "1.01"}, A::Run, "1.01", "0", "0", "0", ""},  // the file wins over the pending option
    };
    for (const auto& c : cases) {
        CommandLine cl = parseCommandLine(c.args);
        const std::string what = c.args.empty() ? "(none)" : c.args.front();
        EXPECT_EQ(cl.action, c.action) << what;
        EXPECT_EQ(cl.error, c.error) << what;
        if (c.action != A::Run) continue;
        EXPECT_EQ(cl.file, c.file) << what;
        EXPECT_EQ(cl.specs.sp, c.sp) << what;
        EXPECT_EQ(cl.specs.lx, c.lx) << what;
        EXPECT_EQ(cl.specs.tx, c.tx) << what;
    }
    EXPECT_EQ(bannerText(), "Vorrel: Fx Histograms V1.0");
}

}  // namespace
}  // namespace vorrel
