#pragma once

// The windows' captions live in the texts layer, beside the messages, where
// the browser page reads them too; the windows name them as ui::kMainCaption
// and so on, and a caption only the windows show may still be added here.

#include "messages/captions.h"

namespace polyfit::ui {

using namespace captions;

}  // namespace polyfit::ui
