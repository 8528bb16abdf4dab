// A static control bound to an object; the controls derived from it add
// their own handlers through their message maps.
#pragma once
#include "framework/wnd.h"

class CStatic : public CWnd {
public:
    CStatic() = default;
};
