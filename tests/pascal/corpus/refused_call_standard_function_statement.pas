{ A standard function called as a statement: its value is dropped. }
var
  x: integer;
begin
  x := -3;
  abs(x);
end.
