#pragma once
#include "tools/content/output/ContentOutput.h"
