#pragma once
// The key a recording polls: the installed key source, else winkeyhit().

namespace sigclass {
int polledkey();
}
