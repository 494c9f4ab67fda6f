#pragma once
// The project tree's edits of the part lists: selecting by an item's text,
// deleting a train from one gear onwards and deleting every mechanism. After
// each removal the engine's indices and the link targets follow the list, so
// no placement or link is left pointing at a removed or shifted part.
#include "older/engine/MechanismEngine.h"
#include "platform/core/String.h"

// A "Shaft -n" text toggles every placed part on shaft n between 0 and 1; any
// other text the first part of that name between 0 and 2. A part that becomes
// selected becomes m_selectedPart.
void SelectByTreeText(MechanismEngine& engine, const CString& text, bool clearFirst);

// Removes the named part and, recursively, every part it drives; re-fits the
// remaining parts' shafts, deletes shafts no part uses (pallet-arbor shafts
// stay), refills the tree. False when no part has that name.
bool DeleteTrain(MechanismEngine& engine, const CString& name);

// The active part first, then every part and shaft; both shaft counters back to 1.
void DeleteAllMechanisms(MechanismEngine& engine);
