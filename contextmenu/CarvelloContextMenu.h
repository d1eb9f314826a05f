/* The contextual-menu plug-in's interface: a factory and a table of plain functions, called by a
   host that loads the library with dlopen. The host hands the clipboard's MIME types as the
   context; the plug-in offers one item while they include text. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* An interface or type identifier: its 16 bytes, passed by value. */
typedef struct CarvelloUUIDBytes {
    uint8_t bytes[16];
} CarvelloUUIDBytes;

#define CARVELLO_S_OK 0
#define CARVELLO_E_NOINTERFACE ((int32_t)0x80000004u)
#define CARVELLO_NO_ERR 0

/* The plug-in type the factory serves: 2F6522E9-3E66-11D5-80A7-003065B300BC. */
#define CARVELLO_CONTEXTUAL_MENU_TYPE_ID                                                                 \
    {{0x2F, 0x65, 0x22, 0xE9, 0x3E, 0x66, 0x11, 0xD5, 0x80, 0xA7, 0x00, 0x30, 0x65, 0xB3, 0x00, 0xBC}}
/* The interface handed out: 32997B62-3E66-11D5-BEAB-003065B300BC. */
#define CARVELLO_CONTEXTUAL_MENU_INTERFACE_ID                                                            \
    {{0x32, 0x99, 0x7B, 0x62, 0x3E, 0x66, 0x11, 0xD5, 0xBE, 0xAB, 0x00, 0x30, 0x65, 0xB3, 0x00, 0xBC}}
/* IUnknown: 00000000-0000-0000-C000-000000000046. */
#define CARVELLO_IUNKNOWN_ID                                                                             \
    {{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}}
/* The plug-in's factory: C52C2566-3DC1-11D5-BBA3-003065B300BC. */
#define CARVELLO_FACTORY_ID                                                                              \
    {{0xC5, 0x2C, 0x25, 0x66, 0x3D, 0xC1, 0x11, 0xD5, 0xBB, 0xA3, 0x00, 0x30, 0x65, 0xB3, 0x00, 0xBC}}

/* The command identifier of the plug-in's item. */
#define CARVELLO_MENU_COMMAND_ID 2000

/* What the menu is built for: the MIME types the clipboard offers (parameters allowed). */
typedef struct CarvelloMenuContext {
    const char* const* mimeTypes;
    size_t mimeTypeCount;
} CarvelloMenuContext;

/* One menu item: its name (not terminated; nameLength bytes) and its command identifier. */
typedef struct CarvelloCommandRecord {
    char name[32];
    uint32_t nameLength;
    int32_t commandID;
} CarvelloCommandRecord;

/* The host's list the plug-in appends its items to. */
typedef struct CarvelloCommandList {
    CarvelloCommandRecord* items;
    uint32_t capacity;
    uint32_t count;
} CarvelloCommandList;

typedef struct CarvelloContextualMenuInterface {
    void* reserved;
    int32_t (*QueryInterface)(void* self, CarvelloUUIDBytes iid, void** out);
    uint32_t (*AddRef)(void* self);
    uint32_t (*Release)(void* self);
    int32_t (*ExamineContext)(void* self, const CarvelloMenuContext* context, CarvelloCommandList* commands);
    int32_t (*HandleSelection)(void* self, const CarvelloMenuContext* context, int32_t commandID);
    void (*PostMenuCleanup)(void* self);
} CarvelloContextualMenuInterface;

/* The only exported function: a new instance (an interface pointer whose first field points at the
   table) for the contextual-menu type, else null. The allocator is not used. */
typedef void* (*CarvelloPluginFactoryFunction)(void* allocator, CarvelloUUIDBytes typeID);
void* CarvelloPluginFactory(void* allocator, CarvelloUUIDBytes typeID);

#ifdef __cplusplus
}
#endif
