"""Stock levels per warehouse, with reservations that expire."""
from dataclasses import dataclass, field
import time


@dataclass
class Reservation:
    sku: str
    quantity: int
    expires_at: float


@dataclass
class Warehouse:
    name: str
    stock: dict = field(default_factory=dict)
    reservations: list = field(default_factory=list)

    def available(self, sku):
        self._expire()
        held = sum(r.quantity for r in self.reservations if r.sku == sku)
        return self.stock.get(sku, 0) - held

    def reserve(self, sku, quantity, ttl=900):
        if quantity <= 0:
            raise ValueError("quantity must be positive")
        if self.available(sku) < quantity:
            return None
        reservation = Reservation(sku, quantity, time.time() + ttl)
        self.reservations.append(reservation)
        return reservation

    def _expire(self):
        now = time.time()
        self.reservations = [r for r in self.reservations if r.expires_at > now]


def restock(warehouse, deliveries):
    for sku, count in deliveries.items():
        warehouse.stock[sku] = warehouse.stock.get(sku, 0) + count
    return warehouse
