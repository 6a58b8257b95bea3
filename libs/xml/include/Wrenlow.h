// XML library: document handles and the node walk used by the data tree and tree-menu libraries.
#pragma once

#if defined(WRENLOW_API_BUILD)
#define WRENLOW_API __attribute__((visibility("default")))
#else
#define WRENLOW_API
#endif

// Opaque to callers: a document handle and a node (element, attribute or text).
class CWrenlowHelper;
class HtmlWriter;

extern "C" {

WRENLOW_API CWrenlowHelper* CreateCWrenlowHelper();
WRENLOW_API void DeleteCWrenlowHelper(CWrenlowHelper* helper);

// 1 when read, 0 when the file could not be opened or read (a message box first when
// `report` is nonzero). With `keep_root` 0 the previous document is dropped first.
WRENLOW_API int ReadKxmlFile(CWrenlowHelper* helper, const char* path, const char* root_name, int report,
                             int keep_root);
// 1 when written, 0 after a message box.
WRENLOW_API int WriteKxmlFile(CWrenlowHelper* helper, const char* path);

WRENLOW_API HtmlWriter* GetKxmlElementFromHelper(CWrenlowHelper* helper);
// Child node (element or text) at `index`; null outside the children.
WRENLOW_API HtmlWriter* GetKxmlElementFromElement(HtmlWriter* element, int index);
// Direct child elements named `name` into the element's search list; gives their number.
WRENLOW_API int FindKxmlElement1(HtmlWriter* element, const char* name);
// Attributes named `name` into the element's search list; gives the first or null.
WRENLOW_API HtmlWriter* FindKxmlAttributeFromElement(HtmlWriter* element, const char* name);
// Entry `index` of the node's search list; null outside it.
WRENLOW_API HtmlWriter* GetKxmlElementFromWork(HtmlWriter* node, int index);
WRENLOW_API HtmlWriter* GetKxmlAttributeFromWork(HtmlWriter* node, int index);
// Copy the node's value or name into `buffer` of `size` bytes, cut to size - 1 bytes and
// always terminated.
WRENLOW_API void GetKxmlElementText(HtmlWriter* node, char* buffer, int size);
WRENLOW_API void GetKxmlAttributeText(HtmlWriter* node, char* buffer, int size);
WRENLOW_API void GetKxmlElementName(HtmlWriter* node, char* buffer, int size);
WRENLOW_API void GetKxmlAttributeName(HtmlWriter* node, char* buffer, int size);

}  // extern "C"
