/*
 * Declares free functions that draw straight into the given context and keep no list of shapes, so
 * a shape must be drawn again for each frame that is to show it.
 */
#pragma once
// Debug drawing through the render context's world lines: boxes, tree boxes,
// spheres and sphere trees, oriented boxes, crosses, arrows, arcs, frustums and
// axes. Colours are 0xAARRGGBB.
#include <cstdint>

#include "framework/Box.h"
#include "framework/Orientation.h"
#include "framework/Vector.h"

class CRenderContext;
class CSpacialHeirarchy;
class TCamera;
struct OctreeNode;
struct SphereTreeNode;

void DrawDebugBox(CRenderContext& context, const TBox& box, uint32_t colour);
// A null root draws nothing, and a mask of 0 accepts every node.
void DrawDebugBoundsList(CRenderContext& context, const OctreeNode* root, uint32_t mask, uint32_t colour);
void DrawDebugSphere(CRenderContext& context, const COrientation& frame, float radius, uint32_t colour);
void DrawDebugTransformedSphere(CRenderContext& context, const SphereTreeNode& node, const COrientation& frame,
                                uint32_t innerColour, uint32_t leafColour, bool drawSelf);
void DrawDebugOrientedBox(CRenderContext& context, float minX, float minY, float minZ, float maxX, float maxY,
                          float maxZ, const COrientation& frame, uint32_t colour);
void DrawDebugCross(CRenderContext& context, const TVector& centre, float halfLength, uint32_t colour);
void DrawDebugArrow(CRenderContext& context, const TVector& origin, const TVector& direction, float length,
                    uint32_t colour);
// Angles are in radians from axisU towards axisV; the axes must be perpendicular and of unit
// length for a true circle. Nothing is drawn unless startAngle is below endAngle.
void DrawDebugArc(CRenderContext& context, const TVector& centre, const TVector& axisU, const TVector& axisV,
                  float radius, float startAngle, float endAngle, uint32_t colour);
void DrawDebugFrustum(CRenderContext& context, const TCamera& camera, uint32_t colour);
void DrawDebugAxes(CRenderContext& context, const COrientation& frame, float length);
