#pragma once
// The parameter editor's scene on the 3D interface toolkit: the scene file
// loaded into a 3D interface manager, its elements seen through the editor's
// widget views, and its scroll tree's tree as the editor's tree view.
#include <memory>

#include "level/ParamWidget.h"

// Null when the scene file is missing or holds no tree.
std::unique_ptr<ParamEditorScene> LoadParamEditorScene(const char* path);
// The editor's scene maker, for the program's start-up.
void InstallParamEditorScene();
