#pragma once

// The limits tests speak of one press of the compute button on a scratch
// folder's file; the fixture itself is shared by every test folder.

#include "tests/support/test_support.h"

namespace polyfit::limits {

using testing::Compute;
using testing::FittedState;
using testing::ReadBytes;
using testing::RecordsFile;
// A fresh folder per test, removed with all it holds.
using ScratchFolder = testing::TempDir;

}  // namespace polyfit::limits
