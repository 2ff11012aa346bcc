#include "platform/PathStyle.h"

namespace vellumor {
namespace {
char gSeparator = '/';
}

char pathSeparator() {
    return gSeparator;
}

ScopedPathSeparator::ScopedPathSeparator(char separator) : previous_(gSeparator) {
    gSeparator = separator;
}

ScopedPathSeparator::~ScopedPathSeparator() {
    gSeparator = previous_;
}

}  // namespace vellumor
