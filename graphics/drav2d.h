// The 2D drawing functions. Each reads the current 2D context (the graphics
// selected through a 2D driver) and draws through that context's driver; with
// no current context they draw nothing and the getters read 0.
//
// Where things land: for shapes and text the drawn point is
//   M * (local - handle) + (x, y) + origin,
// with M the rotation-and-scale matrix (a positive angle turns clockwise on
// the y-down screen), local the shape's own coordinate from its top-left
// corner, and handle the value given to SetHandle. Images use their own handle
// instead. Plot uses neither matrix nor handle; DrawPixmap and GrabPixmap work
// in device pixels.
#pragma once

#include <string>
#include <vector>

#include "graphics/drav2d_graphics.h"
#include "graphics/image_collision.h"

void Cls();
void SetClsColor(int red, int green, int blue);
void GetClsColor(int& red, int& green, int& blue);
void Plot(float x, float y);
void DrawRect(float x, float y, float width, float height);
void DrawOval(float x, float y, float width, float height);
void DrawLine(float x, float y, float x2, float y2, int drawLastPixel = 1);
// x0, y0, x1, y1, ...: at least three points, an even count, else nothing.
void DrawPoly(const std::vector<float>& xy);
void DrawText(const std::string& text, float x, float y);

// A frame outside the image draws nothing.
void DrawImage(TImage* image, float x, float y, int frame = 0);
void DrawImageRect(TImage* image, float x, float y, float width, float height, int frame = 0);
// The handle is in source pixels and is scaled to the drawn size.
void DrawSubImageRect(TImage* image, float x, float y, float width, float height, float sx, float sy,
                      float sw, float sh, float handleX = 0, float handleY = 0, int frame = 0);
// Fills the viewport with copies of the image, one of them at (x, y); rotation
// and scale do not apply. A zero-sized image draws nothing.
void TileImage(TImage* image, float x = 0, float y = 0, int frame = 0);

void SetColor(int red, int green, int blue);
void GetColor(int& red, int& green, int& blue);
void SetBlend(int blend);
int GetBlend();
void SetAlpha(float alpha);
float GetAlpha();
void SetLineWidth(float width);
float GetLineWidth();
// The mask colour of images made afterwards.
void SetMaskColor(int red, int green, int blue);
void GetMaskColor(int& red, int& green, int& blue);

// The virtual size that covers the whole drawable; the mouse is scaled to it.
void SetVirtualResolution(float width, float height);
float VirtualResolutionWidth();
float VirtualResolutionHeight();
float VirtualMouseX();
float VirtualMouseY();
float VirtualMouseXSpeed();
float VirtualMouseYSpeed();
void MoveVirtualMouse(float x, float y);

// In virtual units; the full drawable switches clipping off.
void SetViewport(int x, int y, int width, int height);
void GetViewport(int& x, int& y, int& width, int& height);
void SetOrigin(float x, float y);
void GetOrigin(float& x, float& y);
void SetHandle(float x, float y);
void GetHandle(float& x, float& y);
void SetRotation(float degrees);
float GetRotation();
void SetScale(float scale_x, float scale_y);
void GetScale(float& scale_x, float& scale_y);
void SetTransform(float rotation = 0, float scale_x = 1, float scale_y = 1);

// Null when no font loader can read the location.
Ref<TImageFont> LoadImageFont(const StreamLocation& url, int size, int style = FONT_SMOOTH);
// Null restores the built-in font.
void SetImageFont(TImageFont* font);
TImageFont* GetImageFont();
int TextWidth(const std::string& text);
int TextHeight(const std::string& text);

// flags -1: the AutoImageFlags value. Null when the picture cannot be read.
Ref<TImage> LoadImage(const StreamLocation& url, int flags = -1);
// Null also when a cell size is not positive, firstCell negative, cellCount
// not positive, or the cells do not fit in the picture.
Ref<TImage> LoadAnimImage(const StreamLocation& url, int cellWidth, int cellHeight, int firstCell,
                          int cellCount, int flags = -1);
// Always IMAGE_DYNAMIC. Null for a negative size or frame count.
Ref<TImage> CreateImage(int width, int height, int frames = 1, int flags = -1);
void SetImageHandle(TImage* image, float x, float y);
void AutoMidHandle(int enable);
// -1 is ignored.
void AutoImageFlags(int flags);
void MidHandleImage(TImage* image);
int ImageWidth(TImage* image);
int ImageHeight(TImage* image);
// The frame's pixmap (made cleared when it has none); null for a bad frame.
TPixmap* LockImage(TImage* image, int frame = 0, int read = 1, int write = 1);
void UnlockImage(TImage* image, int frame = 0);
// The screen rectangle at (x, y) of the image's size becomes the frame.
void GrabImage(TImage* image, int x, int y, int frame = 0);
void DrawPixmap(const TPixmap* pixmap, int x, int y);
Ref<TPixmap> GrabPixmap(int x, int y, int width, int height);
