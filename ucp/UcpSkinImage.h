#pragma once
// Nine-part composition of skin elements: the corners outside the client rectangle keep
// their size, the edges and the client part stretch (or tile) to the target size.
// UcpCreateSkinImage blends with per-pixel alpha; UcpDrawSkinRect copies opaque pixels.
#include "platform/skin/SkinDataControls.h"
#include "platform/vcl/Gdi.h"

class TBitmap;

// stretchType (the skin pack's TspStretchType) fills a stretched client part whole,
// in tiles across each stretched to the full height, or in tiles down.
// Every copy is one AlphaBlend with the blend; target coordinates relative to target's
// top-left corner, source coordinates to element's. Nothing is drawn when a client
// size is 0 or a right-bottom point lies outside its picture or before its left-top.
void UcpCreateSkinImage(HDC source, const TRect& element, const TPoint& leftTop, const TPoint& rightBottom, HDC target,
                        const TRect& targetRect, const TPoint& newLeftTop, const TPoint& newRightBottom,
                        bool drawClient, bool stretchLeft, bool stretchTop, bool stretchRight, bool stretchBottom,
                        bool stretchClient, int stretchType, BLENDFUNCTION blend);
// Everything stretched, the client drawn, the corners kept.
void UcpCreateSkinImage(HDC source, const TRect& element, const TPoint& leftTop, const TPoint& rightBottom, HDC target,
                        const TRect& targetRect, BLENDFUNCTION blend);

// True when the client rectangle and the four points lie within the element's size.
bool UcpCheckSkinRectParam(const TRect& element, const TRect& client, const TPoint& leftTop, const TPoint& rightTop,
                           const TPoint& leftBottom, const TPoint& rightBottom);
// Opaque nine-part copy; without drawClient the client part of the target is left alone.
void UcpDrawSkinRect(TBitmap* source, TBitmap* target, const TRect& targetRect, const TRect& element,
                     const TRect& client, const TPoint& leftTop, const TPoint& rightTop, const TPoint& leftBottom,
                     const TPoint& rightBottom, bool drawClient);
void UcpDrawSkinRect(TBitmap* source, TBitmap* target, const TRect& targetRect, const TRect& element,
                     const TPoint& leftTop, const TPoint& rightBottom);

// Blue, green and red of every pixel times its alpha / 256.
void UcpScaleRgbByAlpha(TBitmap* bitmap);

// Copies the source rectangle of a picture to the target without the inner rectangle
// (relative to the source rectangle's top-left): the frame around it only.
void UcpCopyFrame(HDC target, const TRect& targetRect, HDC source, const TPoint& sourceOrigin, const TRect& inner,
                  const BLENDFUNCTION* blend);
