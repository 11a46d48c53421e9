#include "recording.h"

#include <utility>

namespace vorrel {

void Recording::reset() {
    Recording fresh;
    fresh.m_path = std::move(m_path);
    fresh.m_printTitle = std::move(m_printTitle);
    fresh.m_mainhdr = m_mainhdr;
    *this = std::move(fresh);
}

}  // namespace vorrel
