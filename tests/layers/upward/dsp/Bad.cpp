#include "dsp/Bad.h"
#include "editor/IEditor.h"
#include <windows.h>
