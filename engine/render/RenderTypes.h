/*
 * Gives the rendering enumerations fixed numbers and, through SKY_ENUM, a table of text names for
 * the same numbers. The names and numbers in a table are typed out separately from the enum, so a
 * new or renumbered enumerator has to be changed in both places. ParticleSystemStopBehavior has no
 * table.
 */
#pragma once
// Enumerations shared by the rendering components, with their scene-data names.
#include "engine/core/Reflection.h"

namespace engine {

enum class ShadowCastingMode { Off = 0, On = 1, TwoSided = 2, ShadowsOnly = 3 };
SKY_ENUM(ShadowCastingMode, {"Off", 0}, {"On", 1}, {"TwoSided", 2}, {"ShadowsOnly", 3})

enum class LightType { Spot = 0, Directional = 1, Point = 2 };
SKY_ENUM(LightType, {"Spot", 0}, {"Directional", 1}, {"Point", 2})

enum class LightShadows { None = 0, Hard = 1, Soft = 2 };
SKY_ENUM(LightShadows, {"None", 0}, {"Hard", 1}, {"Soft", 2})

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
// Numbering starts at 1, here and in FogMode, so a zero-initialised value matches no enumerator.
SKY_ENUM(CameraClearFlags, {"Skybox", 1}, {"SolidColor", 2}, {"Depth", 3}, {"Nothing", 4})

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };
SKY_ENUM(FogMode, {"Linear", 1}, {"Exponential", 2}, {"ExponentialSquared", 3})

enum class AmbientMode { Skybox = 0, Trilight = 1, Flat = 3 };
// The values are not consecutive: 2 names no mode, so a number can't be checked by range alone.
SKY_ENUM(AmbientMode, {"Skybox", 0}, {"Trilight", 1}, {"Flat", 3})

enum class ParticleSystemSimulationSpace { Local = 0, World = 1 };
SKY_ENUM(ParticleSystemSimulationSpace, {"Local", 0}, {"World", 1})

enum class ParticleSystemShapeType { Sphere = 0, Hemisphere = 1, Cone = 4, Box = 5, Circle = 10 };
// The gaps matter: a Cone is 4 and a Circle 10, so these can't index a packed array.
SKY_ENUM(ParticleSystemShapeType, {"Sphere", 0}, {"Hemisphere", 1}, {"Cone", 4}, {"Box", 5}, {"Circle", 10})

enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };

enum class LineAlignment { View = 0, TransformZ = 1 };
SKY_ENUM(LineAlignment, {"View", 0}, {"TransformZ", 1})

enum class TextAnchor {
    // The number is row * 3 + column, and TextMesh::Rebuild takes it apart again with / and %.
    // LowerCenter is 7: row 2, column 1. Reordering the entries would move anchored text.
    UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
    MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
    LowerLeft = 6, LowerCenter = 7, LowerRight = 8
};
SKY_ENUM(TextAnchor, {"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3},
         {"MiddleCenter", 4}, {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7}, {"LowerRight", 8})

enum class TextAlignment { Left = 0, Center = 1, Right = 2 };
SKY_ENUM(TextAlignment, {"Left", 0}, {"Center", 1}, {"Right", 2})

enum class ShadowQuality { Disable = 0, HardOnly = 1, All = 2 };
SKY_ENUM(ShadowQuality, {"Disable", 0}, {"HardOnly", 1}, {"All", 2})

}  // namespace engine
