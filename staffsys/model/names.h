#pragma once
// The extended naming rules of staves and groups live with the groups.
#include "staffsys/model/groups.h"
