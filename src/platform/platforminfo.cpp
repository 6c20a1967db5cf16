#include "platforminfo.h"
