// Class descriptors of streams, for scripts and the run-time type
// information. Read errors reach a script as errors with the stream's text.
#include "core/class_declare.h"
#include "media/media_module.h"
#include "media/stream.h"

namespace {

// The methods scripts may call on TIO, each with its signature string; the empty entry ends the
// list.
constinit const ClassDeclaration kIODeclarations[] = {OSTREL_METHOD(TIO, Eof, "()i"),
                                                      OSTREL_METHOD(TIO, Pos, "()i"),
                                                      OSTREL_METHOD(TIO, Size, "()i"),
                                                      OSTREL_METHOD(TIO, Seek, "(i)i"),
                                                      OSTREL_METHOD(TIO, Flush, "()i"),
                                                      OSTREL_METHOD(TIO, Close, "()i"),
                                                      {}};

// TIO's methods are not repeated here: kStreamClass names kIOClass as its parent.
constinit const ClassDeclaration kStreamDeclarations[] = {
    OSTREL_METHOD(TStream, SkipBytes, "(i)i"),   OSTREL_METHOD(TStream, ReadByte, "()i"),
    OSTREL_METHOD(TStream, WriteByte, "(i)i"),   OSTREL_METHOD(TStream, ReadShort, "()i"),
    OSTREL_METHOD(TStream, WriteShort, "(i)i"),  OSTREL_METHOD(TStream, ReadInt, "()i"),
    OSTREL_METHOD(TStream, WriteInt, "(i)i"),    OSTREL_METHOD(TStream, ReadLong, "()l"),
    OSTREL_METHOD(TStream, WriteLong, "(l)i"),   OSTREL_METHOD(TStream, ReadFloat, "()f"),
    OSTREL_METHOD(TStream, WriteFloat, "(f)i"),  OSTREL_METHOD(TStream, ReadDouble, "()d"),
    OSTREL_METHOD(TStream, WriteDouble, "(d)i"), OSTREL_METHOD(TStream, ReadLine, "()$"),
    OSTREL_METHOD(TStream, WriteLine, "($)i"),   OSTREL_METHOD(TStream, ReadString, "(i)$"),
    OSTREL_METHOD(TStream, WriteString, "($)i"), {}};

// constinit makes these descriptors constant-initialised, so they are ready before any dynamic
// initialisation that might register or read them.
constinit const ClassDescriptor kIOClass = OSTREL_CLASS(TIO, "TIO", &kObjectClassDescriptor, kIODeclarations);
constinit const ClassDescriptor kStreamClass =
    OSTREL_CLASS(TStream, "TStream", &kIOClass, kStreamDeclarations);

}  // namespace

// Registers TIO before TStream, its child; InitMedia calls this after making its stream factories.
void RegisterStreamClasses() {
  RegisterClassDescriptor(kIOClass);
  RegisterClassDescriptor(kStreamClass);
}
