#pragma once
// The resource registry's loaders for textures: the program's own texture
// files (.tex) and Targa images (.tga), each loaded into a CTexture.
class CResourceRegistry;

// A Targa image is loaded with these request flags.
inline constexpr unsigned kTargaRequestFlags = 275;
// Texture files drawn from the registry are sharpened by this mip bias.
inline constexpr float kTextureFileMipBias = -0.5f;

void RegisterTextureLoaders(CResourceRegistry& registry);
