// Registration of the engine's class descriptors with the run-time core, in
// the order the engine's initialiser gives: materials before the entities
// whose members name them.
#pragma once

void RegisterMaterialClasses();
void RegisterSceneClasses();
