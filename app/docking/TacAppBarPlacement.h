#pragma once
// Where the main window sits: docked to a screen edge or floating. Stored in the
// settings file as this integer.

enum TacAppBarPlacement { bpLeft = 0, bpTop = 1, bpRight = 2, bpBottom = 3, bpFloat = 4 };
