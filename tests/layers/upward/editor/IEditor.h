#pragma once
#include "dsp/Bad.h"
