#pragma once

#include "platform/win.h"

void OnGameTimer(UINT timerId);
void AdvanceFlows();
