#pragma once

#include "FormattedText.h"

#include <QString>

// Reads one line of inline Markdown (CommonMark rules with strikethrough): emphasis and strong
// emphasis with * and _, code spans, inline links [text](destination "title"), autolinks
// <scheme:…>, strikethrough with ~ or ~~, backslash escapes and character references. Block
// syntax (headings, lists, quotes) is not interpreted, whitespace stays as written and relative
// link destinations stay as written. Every text reads; what is not markup is literal text.
FormattedText parseInlineMarkdown(const QString &text);
