// Menu mode's object and the values it hands to game mode.
#pragma once

// Fills the game-start record and asks the shell to switch to game mode.
void StartGame();
