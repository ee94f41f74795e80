#pragma once

#include <string_view>

namespace brisklet {

/// Whether `body`, a page's text after its body start tag, may hold a TITLE or META element that
/// the head reader has to see: in HTML's namespace, outside comments and raw text, and a META only
/// with a name, charset or http-equiv attribute. False only when a scan of the tokens proves there
/// is none; wherever the tree's rules could go either way (an HTML element inside SVG or MathML, an
/// end tag that leaves them), the answer is true and the whole page is parsed.
///
/// An inline SVG's <title> is the common case: with a false answer the head is read from the page up
/// to its body start tag alone, whatever the size of the body.
bool bodyMayHoldHeadElements(std::string_view body);

} // namespace brisklet
