/*
 * Module entry point that creates the Qt Network transport.
 */
#include "app/modules/NetworkModule.h"
#include "platform/HttpTransport.h"

SUITE_MODULE_ENTRY platform::HttpTransport* suiteNetworkTransport()
{
    return new platform::NetworkHttpTransport;
}
