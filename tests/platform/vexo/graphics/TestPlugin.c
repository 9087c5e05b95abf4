/* A native library that asks the engine for its render-thread interface (built as C99). */
#include "vexo/graphics/vexo_plugin.h"

static const VexoPluginInterface* g_Vexo = 0;
static int g_LoadCount = 0;
static int g_Seen = 0;

static void OnRenderThread(int eventId) { g_Seen = g_Vexo->IsRenderThread() ? eventId : -eventId; }

void VexoPluginLoad(const VexoPluginInterface* vexo) {
  g_Vexo = vexo;
  ++g_LoadCount;
}

int TestPluginLoadCount(void) { return g_LoadCount; }
unsigned TestPluginVersion(void) { return g_Vexo ? g_Vexo->version : 0u; }
int TestPluginQueue(int eventId) { return g_Vexo->RunOnRenderThread(OnRenderThread, eventId); }
int TestPluginSeen(void) { return g_Seen; }
