#include "net/net_module.h"

#include <enet/enet.h>

#include "core/exit_handlers.h"
#include "net/http_stream.h"
#include "net/socket_stream.h"

void InitNet() {
  static bool done = false;
  if (done) return;
  done = true;
  // Each factory joins the chain as it is made and stays for the whole run.
  new TSocketStreamFactory;
  new THTTPStreamFactory;
  // Replicated objects run on ENet, which is started once and stopped at exit.
  if (enet_initialize() == 0) OnExit(enet_deinitialize);
}
