// The test programs' and benches' precompiled header: the programs' own, and GoogleTest.
#pragma once

#include "Precompiled.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
