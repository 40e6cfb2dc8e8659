// The game controllers and the gate that keeps what they and the keyboard did while a game
// had the screen from acting on the launcher.
#pragma once

#include "models/pads/controllers.h"
#include "models/pads/input_gate.h"

struct Pads {
  Controllers controllers;  // every game controller connected
  InputGate input_gate;     // keys and pads after a run, until the user lets go
};
