#pragma once
// Installs the scene's side of the hooks that earlier folders declare: the
// spatial code's drawing services, the mesh instances' light classes and
// colour conversion, and the section drawer. Call once at start-up, after the
// mesh code installed its own services; UninstallSceneServices undoes it.
void InstallSceneServices();
void UninstallSceneServices();
