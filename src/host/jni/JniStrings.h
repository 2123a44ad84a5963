// Java strings to and from the game's UTF-8 texts, through the VM's UTF-16 characters (never
// its modified UTF-8). Both leave no Java exception pending.
#pragma once

#include <jni.h>

#include <string>
#include <string_view>

// The UTF-8 text of a Java string; "" for null or when the characters cannot be read.
std::string textFromJava(JNIEnv* env, jstring text);
// A new local Java string with the text's characters (malformed UTF-8 replaced by U+FFFD);
// null when the VM cannot make it.
jstring javaFromText(JNIEnv* env, std::string_view text);
