// The small style classes stored on their own as typed values (tags
// 771-778): a font, its relief, its style, a border, a border width, the
// label and picture placements and an object style. Inside a style sheet
// the same parts follow one another without tags (style_attrs); these are
// for records that keep one attribute by itself.
#pragma once

#include <cstdint>
#include <memory>

#include "kestrane/styles/style_attrs.h"

class ATypedArchive;
class ATypedObject;

enum : uint16_t {
    kTypedFont = 771,
    kTypedFont3D = 772,
    kTypedFontStyle = 773,
    kTypedBorder = 774,
    kTypedBorderWidth = 775,
    kTypedLabelPos = 776,
    kTypedPicturePos = 777,
    kTypedObjectStyle = 778,
};

// Writes the attribute as a typed value (its tag, then its record).
int32_t WriteStyleAttribute(ATypedArchive &ar, const AFont &v);
int32_t WriteStyleAttribute(ATypedArchive &ar, const AFont3D &v);
int32_t WriteStyleAttribute(ATypedArchive &ar, const AFontStyle &v);
int32_t WriteStyleAttribute(ATypedArchive &ar, const ABorder &v);
int32_t WriteStyleAttribute(ATypedArchive &ar, const ABorderWidth &v);
int32_t WriteStyleAttribute(ATypedArchive &ar, const ALabelPos &v);
int32_t WriteStyleAttribute(ATypedArchive &ar, const APicturePos &v);
int32_t WriteStyleAttribute(ATypedArchive &ar, const AObjectStyle &v);

// Reads a typed value of the attribute's kind at the document's format
// version. The tag 0 alone (no object) leaves *out as it was and sets
// *present false; a value of another kind is kDocFormatError.
int32_t ReadStyleAttribute(ATypedArchive &ar, uint32_t version, AFont *out, bool *present = nullptr);
int32_t ReadStyleAttribute(ATypedArchive &ar, uint32_t version, AFont3D *out, bool *present = nullptr);
int32_t ReadStyleAttribute(ATypedArchive &ar, uint32_t version, AFontStyle *out, bool *present = nullptr);
int32_t ReadStyleAttribute(ATypedArchive &ar, uint32_t version, ABorder *out, bool *present = nullptr);
int32_t ReadStyleAttribute(ATypedArchive &ar, uint32_t version, ABorderWidth *out, bool *present = nullptr);
int32_t ReadStyleAttribute(ATypedArchive &ar, uint32_t version, ALabelPos *out, bool *present = nullptr);
int32_t ReadStyleAttribute(ATypedArchive &ar, uint32_t version, APicturePos *out, bool *present = nullptr);
int32_t ReadStyleAttribute(ATypedArchive &ar, uint32_t version, AObjectStyle *out, bool *present = nullptr);

// Reads any style value (tags 769-779, or 0) at version into *out (null for
// tag 0); other tags are kDocFormatError. For readers that take whatever
// style object a record holds.
int32_t ReadStyleValue(ATypedArchive &ar, uint32_t version, std::unique_ptr<ATypedObject> *out);
// Whether two stored style values (of tags 771-778) hold equal attributes;
// false for other kinds.
bool StyleAttributesEqual(const ATypedObject &a, const ATypedObject &b);

// The factories of tags 771-778 (RegisterStyleRecords calls these).
void RegisterStyleAttributeFactories();
void UnregisterStyleAttributeFactories();
