#pragma once
#include "platform/Screen.h"

namespace vellumor {

class QtScreen final : public Screen {
  public:
    double widthTwips() const override;
    double heightTwips() const override;
};

}  // namespace vellumor
