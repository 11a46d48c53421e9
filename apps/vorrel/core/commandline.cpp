#include "commandline.h"

#include "orvlib/search.h"

namespace vorrel {
namespace {

bool takeValue(CommandLine& cl, int pending, const std::string& value) {
    if (pending != 'i') {
        // Without a pending option there is no letter to name: name the stray value instead.
        cl.error = pending ? std::string("unknown option switch '") + char(pending) + "'"
                           : "unexpected argument '" + value + "'";
        return false;
    }
    int type = 0;
    std::string match;
    if (orv::orvparseitem(value, type, match) != 0 || type < 1 || type > 3) {
        cl.error = "bad 'i' option : " + value;
        return false;
    }
    (type == 1 ? cl.specs.sp : type == 2 ? cl.specs.lx : cl.specs.tx) = match;
    return true;
}

}  // namespace

std::string bannerText() { return "Vorrel: Fx Histograms V1.0"; }

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    int pending = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool flag = !arg.empty() && arg[0] == '-';
        if (i + 1 == args.size()) {
            cl.file = flag ? arg.substr(1) : arg;
            break;
        }
        std::string value = arg;
        if (flag) {
            const std::string body = arg.substr(1);
            const char letter = body.empty() ? 0 : body[0];
            if (letter == 'I') {
                cl.action = CommandLine::Action::Banner;
                return cl;
            }
            if (letter == 'D') {
                pending = 0;
                continue;
            }
            pending = static_cast<unsigned char>(letter);
            if (body.size() <= 1) continue;
            value = body.substr(1);
        }
        if (!takeValue(cl, pending, value)) {
            cl.action = CommandLine::Action::Fail;
            return cl;
        }
    }
    return cl;
}

}  // namespace vorrel
